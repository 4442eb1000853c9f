-- The DIRF form's tests: head company 1 with its active branches 1 and 2
-- and the inactive branch 3, the natural-person company 5, employees for
-- each check of the person responsible, one active and one inactive
-- supplier, a tax type with and one without retention at source. The
-- server's clock stands at 10/03/2025 12:00:00.
TRUNCATE talvo.clausula_in_dados, talvo_fis.filial, talvo_rh.funcionario, talvo_mat.fornecedor, talvo_ven.entidade,
         talvo_fis.tipo_imposto, talvo_fis.empresa CASCADE;

INSERT INTO talvo_fis.empresa (codigo_empresa, razao_social, tipo_pessoa, cgc) VALUES
    (1, 'Alfa Comercial Ltda', 'J', '23.344.556/0001-09'),
    (2, 'Alfa Filial Norte', 'J', '23.344.556/0002-81'),
    (3, 'Alfa Filial Sul', 'J', '23.344.556/0003-62'),
    (5, 'Beatriz Souza', 'F', '246.813.579-28');
INSERT INTO talvo_fis.filial (codigo_empresa, codigo_empresa_filial, ativo) VALUES
    (1, 1, 1), (1, 2, 1), (1, 3, 0);

INSERT INTO talvo_ven.entidade (id_entidade, tipo_entidade, cpf_cnpj, nome, fone) VALUES
    (1, 'F', '529.982.247-25', 'Helena Marques', '(011) 3456-7890'),
    (2, 'F', '168.995.350-09', 'Rafael Antunes', '(19) 98877-6655'),
    (3, 'J', '04.252.011/0001-10', 'Contábil Alfa Ltda', '(11) 3456-0000'),
    (4, 'F', '111.444.777-35', 'Marcos Prado', NULL),
    (5, 'F', '390.533.447-05', 'Sílvia Nogueira', '3456-7890'),
    (6, 'F', '123.456.789-09', 'Pedro Pontes', '(11) ........'),
    (7, 'F', '987.654.321-00', 'Ana Norte', '(11) 3333-4444');
INSERT INTO talvo_rh.funcionario (codigo_empresa, codigo_funcionario, nome, id_entidade, situacao) VALUES
    (1, 10, 'Helena Marques', 1, 'A'),
    (1, 11, 'Rafael Antunes', 2, 'D'),
    (1, 12, 'Contábil Alfa Ltda', 3, 'A'),
    (1, 13, 'Marcos Prado', 4, 'A'),
    (1, 14, 'Sílvia Nogueira', 5, 'A'),
    (1, 15, 'Pedro Pontes', 6, 'A'),
    (2, 16, 'Ana Norte', 7, 'A');

INSERT INTO talvo_mat.fornecedor (codigo_fornecedor, razao_social, cgc, situacao) VALUES
    (100, 'Beta Serviços Ltda', '11.222.333/0001-81', 'A'),
    (101, 'Gama Transportes Ltda', '11.222.333/0002-62', 'I');

INSERT INTO talvo_fis.tipo_imposto (codigo_tipo_imposto, descricao, retencao_fonte) VALUES
    (1, 'ICMS', 0),
    (5, 'IRRF', 1);

CREATE OR REPLACE FUNCTION oracle.sysdate() RETURNS timestamp(0)
LANGUAGE sql STABLE AS $$ SELECT timestamp '2025-03-10 12:00:00' $$;
SELECT talvo.pkg_talvo__set_empresa(1);
