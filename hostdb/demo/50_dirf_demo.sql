-- DIRF demo data for calendar years 2024 and 2025 of head company 1 and its
-- branches: employees with monthly and 13th-salary payroll, two partners,
-- self-employed people, and suppliers with withheld taxes on their invoices.
-- Deterministic; the psql variable scale (default 1) multiplies employees,
-- suppliers and invoices.
\if :{?scale}
\else
\set scale 1
\endif

-- Valid CPF and CNPJ numbers from a running base: the revenue service's
-- mod-11 check digits (weights 2 upwards from the right; for CNPJ they
-- restart at 2 after 9). Session-local, gone when the load ends.
CREATE FUNCTION pg_temp.demo_dv(digits text, wrap int) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT digits || CASE WHEN s % 11 < 2 THEN 0 ELSE 11 - s % 11 END
      FROM (SELECT sum(substr(digits, length(digits) - k, 1)::int * (2 + k % wrap)) AS s
              FROM generate_series(0, length(digits) - 1) AS k) AS t
$$;
CREATE FUNCTION pg_temp.demo_cpf(base bigint) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT substr(d, 1, 3) || '.' || substr(d, 4, 3) || '.' || substr(d, 7, 3) || '-' || substr(d, 10, 2)
      FROM (SELECT pg_temp.demo_dv(pg_temp.demo_dv(lpad(base::text, 9, '0'), 100), 100) AS d) AS t
$$;
CREATE FUNCTION pg_temp.demo_cnpj(root bigint, branch int) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT substr(d, 1, 2) || '.' || substr(d, 3, 3) || '.' || substr(d, 6, 3) || '/' || substr(d, 9, 4)
           || '-' || substr(d, 13, 2)
      FROM (SELECT pg_temp.demo_dv(pg_temp.demo_dv(lpad(root::text, 8, '0') || lpad(branch::text, 4, '0'), 8), 8) AS d) AS t
$$;

UPDATE talvo_fis.empresa SET cgc = CASE codigo_empresa
    WHEN 1 THEN '04.252.011/0001-10' WHEN 2 THEN '04.252.011/0002-09' WHEN 3 THEN '04.252.011/0003-81'
    WHEN 4 THEN '04.252.011/0004-62' WHEN 5 THEN '529.982.247-25' END;

INSERT INTO talvo_rh.evento (id_evento, codigo_evento, descricao, natureza) VALUES
    (1, 1, 'Salário', 'P'),
    (2, 900, 'Base FGTS', 'B'),
    (3, 901, 'INSS', 'D'),
    (4, 902, 'IRRF', 'D'),
    (5, 903, 'Pró-labore (base INSS empregador)', 'B'),
    (6, 137, '13º salário proporcional', 'P'),
    (7, 636, 'INSS 13º salário', 'D'),
    (8, 712, 'IRRF 13º salário', 'D'),
    (9, 50, '13º salário integral', 'P'),
    (10, 910, 'Base autônomo', 'B'),
    (11, 911, 'INSS autônomo', 'D'),
    (12, 912, 'IRRF autônomo', 'D');
INSERT INTO talvo_rh.evento_processo (id_evento, id_processo_folha) VALUES (9, 3), (3, 3), (4, 3);
INSERT INTO talvo_rh.parametro_folha
SELECT c, 2, 3, 4, 5, 10, 11, 12 FROM (VALUES (1), (2), (3), (5)) AS e(c);

-- The people responsible (one per company of group 1) and the employees.
INSERT INTO talvo_ven.entidade (id_entidade, tipo_entidade, cpf_cnpj, nome, fone, fax, e_mail) VALUES
    (1, 'F', '529.982.247-25', 'Helena Marques Contábil', '(011) 3456-7890', '(11) 3456-7891', 'helena@horizonte.com.br'),
    (2, 'F', '168.995.350-09', 'Rafael Tavares', '(19) 98877-6655', NULL, 'rafael@horizonte.com.br');
INSERT INTO talvo_rh.funcionario (codigo_empresa, codigo_funcionario, nome, id_entidade, situacao) VALUES
    (1, 1, 'Helena Marques Contábil', 1, 'A'),
    (2, 2, 'Rafael Tavares', 2, 'A');

INSERT INTO talvo_ven.entidade (id_entidade, tipo_entidade, cpf_cnpj, nome, fone)
SELECT 10000 + i, 'F',
       pg_temp.demo_cpf(100000000 + i * 7919 % 899999999),
       (ARRAY['Ana', 'Bruno', 'Carla', 'Diego', 'Elisa', 'Fábio', 'Gisele', 'Hugo', 'Íris', 'João'])[1 + i % 10]
           || ' ' || (ARRAY['Almeida', 'Barbosa', 'Conceição', 'D´Ávila', 'Esteves', 'Ferreira', 'Gonçalves'])[1 + i % 7]
           || ' ' || i,
       '(11) 3' || to_char(i, 'FM0000000')
  FROM generate_series(1, 20 * :scale) AS i;
INSERT INTO talvo_rh.funcionario (codigo_empresa, codigo_funcionario, nome, id_entidade, situacao)
SELECT 1 + i % 3, 100 + i, e.nome, e.id_entidade, CASE WHEN i % 17 = 0 THEN 'D' ELSE 'A' END
  FROM generate_series(1, 20 * :scale) AS i
  JOIN talvo_ven.entidade e ON e.id_entidade = 10000 + i;

-- Monthly payroll (process 1), 13th salary (process 3) and, for the first
-- two employees, partners' withdrawals (process 7).
INSERT INTO talvo_rh.conta_corrente_funcionario (codigo_empresa, codigo_funcionario, ano, mes, id_processo_folha, id_evento, valor)
SELECT f.codigo_empresa, f.codigo_funcionario, a.ano, m.mes, 1, ev.id_evento,
       round(CASE ev.id_evento
                 WHEN 2 THEN base
                 WHEN 3 THEN base * 0.09
                 ELSE greatest(base * 0.275 - 896.00, 0)
             END, 2)
  FROM talvo_rh.funcionario f
  CROSS JOIN (VALUES (2024), (2025)) AS a(ano)
  CROSS JOIN generate_series(1, 12) AS m(mes)
  CROSS JOIN (VALUES (2), (3), (4)) AS ev(id_evento)
  CROSS JOIN LATERAL (SELECT 1800.00 + (f.codigo_funcionario % 13) * 650.00 + m.mes * 10 AS base) b
 WHERE f.codigo_funcionario >= 100;
INSERT INTO talvo_rh.conta_corrente_funcionario (codigo_empresa, codigo_funcionario, ano, mes, id_processo_folha, id_evento, valor)
SELECT f.codigo_empresa, f.codigo_funcionario, a.ano, 12, 3, ev.id_evento,
       round(CASE ev.id_evento WHEN 9 THEN base WHEN 3 THEN base * 0.09 ELSE base * 0.05 END, 2)
  FROM talvo_rh.funcionario f
  CROSS JOIN (VALUES (2024), (2025)) AS a(ano)
  CROSS JOIN (VALUES (9), (3), (4)) AS ev(id_evento)
  CROSS JOIN LATERAL (SELECT 1800.00 + (f.codigo_funcionario % 13) * 650.00 AS base) b
 WHERE f.codigo_funcionario >= 100;
INSERT INTO talvo_rh.conta_corrente_funcionario (codigo_empresa, codigo_funcionario, ano, mes, id_processo_folha, id_evento, valor)
SELECT f.codigo_empresa, f.codigo_funcionario, a.ano, m.mes, 7, ev.id_evento,
       CASE ev.id_evento WHEN 5 THEN 8000.00 WHEN 3 THEN 880.00 ELSE 1150.00 END
  FROM talvo_rh.funcionario f
  CROSS JOIN (VALUES (2024), (2025)) AS a(ano)
  CROSS JOIN generate_series(1, 12) AS m(mes)
  CROSS JOIN (VALUES (5), (3), (4)) AS ev(id_evento)
 WHERE f.codigo_funcionario IN (101, 102);

-- Tax and retention types.
INSERT INTO talvo_fis.tipo_imposto (codigo_tipo_imposto, descricao, retencao_fonte, incluir_dirf, gera_titulo_pagar,
                                    identif_imposto_retido_dirf, identif_rend_tributavel_dirf) VALUES
    (1, 'ICMS', 0, 0, 0, NULL, NULL),
    (5, 'IRRF', 1, 1, 0, 'RTIRF', 'RTRT'),
    (6, 'PIS/COFINS/CSLL retidos', 1, 1, 0, 'RTIRF', 'RTRT'),
    (7, 'INSS retido', 1, 0, 0, 'RTPO', 'RTRT'),
    (9, 'IRRF com título próprio', 1, 1, 1, 'RTIRF', 'RTRT');
INSERT INTO talvo_fis.tipo_retencao_irrf (id_tipo_retencao_irrf, codigo_retencao, descricao, data_base_dirf) VALUES
    (1, 1708, 'Remuneração de serviços profissionais', 'L'),
    (2, 3208, 'Aluguéis e royalties pagos a pessoa física', 'E'),
    (3, 5952, 'Retenção de contribuições (CSRF)', 'L'),
    (4, 1708, 'Serviços profissionais, pelo pagamento', 'P'),
    (5, 588, 'Trabalho sem vínculo empregatício', 'L');
INSERT INTO talvo_fis.tipo_imposto_titulo (codigo_tipo_imposto, codigo_empenho) VALUES (9, 900);

-- Suppliers: legal entities, and natural persons who rent or serve.
INSERT INTO talvo_ven.entidade (id_entidade, tipo_entidade, cpf_cnpj, nome)
SELECT 20000 + j,
       CASE WHEN j % 4 = 0 THEN 'F' ELSE 'J' END,
       CASE WHEN j % 4 = 0
            THEN pg_temp.demo_cpf(200000000 + j * 6007 % 799999999)
            ELSE pg_temp.demo_cnpj(10000000 + j * 104729 % 89999999, 1)
       END,
       CASE WHEN j % 4 = 0
            THEN (ARRAY['Marcos', 'Patrícia', 'Sérgio', 'Vera'])[1 + j % 4] || ' Prestador ' || j
            ELSE (ARRAY['Alfa', 'Bravo', 'Cerrado', 'Delta', 'Estrela'])[1 + j % 5] || ' Serviços ' || j || ' Ltda'
       END
  FROM generate_series(1, 10 * :scale) AS j;
INSERT INTO talvo_mat.fornecedor (codigo_fornecedor, razao_social, cgc, id_entidade, situacao)
SELECT 1000 + j, e.nome, e.cpf_cnpj, e.id_entidade, 'A'
  FROM generate_series(1, 10 * :scale) AS j
  JOIN talvo_ven.entidade e ON e.id_entidade = 20000 + j;

-- Self-employed people, paid every other month.
INSERT INTO talvo_ven.entidade (id_entidade, tipo_entidade, cpf_cnpj, nome)
SELECT 30000 + k, 'F', pg_temp.demo_cpf(300000000 + k * 3571 % 699999999),
       'Autônomo ' || k
  FROM generate_series(1, 3 * :scale) AS k;
INSERT INTO talvo_mat.fornecedor (codigo_fornecedor, razao_social, cgc, id_entidade, situacao)
SELECT 5000 + k, e.nome, e.cpf_cnpj, e.id_entidade, 'A'
  FROM generate_series(1, 3 * :scale) AS k
  JOIN talvo_ven.entidade e ON e.id_entidade = 30000 + k;
INSERT INTO talvo_rh.pagamento_autonomo (id_pagamento_autonomo, codigo_empresa, codigo_fornecedor, data_pagamento)
SELECT k * 1000 + a.ano % 100 * 10 + m / 2, 1 + k % 2, 5000 + k, make_date(a.ano, m, 10)
  FROM generate_series(1, 3 * :scale) AS k
  CROSS JOIN (VALUES (2024), (2025)) AS a(ano)
  CROSS JOIN generate_series(2, 12, 2) AS m;
INSERT INTO talvo_rh.conta_corrente_autonomo (id_pagamento_autonomo, codigo_fornecedor, id_evento, data, valor)
SELECT p.id_pagamento_autonomo, p.codigo_fornecedor, ev.id_evento, p.data_pagamento,
       CASE ev.id_evento WHEN 10 THEN 2500.00 WHEN 11 THEN 275.00 ELSE 112.50 END
  FROM talvo_rh.pagamento_autonomo p
  CROSS JOIN (VALUES (10), (11), (12)) AS ev(id_evento);

-- Invoices: one a month per supplier and year, with IRRF (and CSRF for
-- legal entities); every fifth one has its tax paid through a title.
INSERT INTO talvo_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, codigo_fornecedor,
                                    data_emissao, data_entrada, data_livro, valor_total)
SELECT (a.ano - 2000) * 1000000 + j * 100 + m, 1 + (j + m) % 3, j * 1000 + m + (a.ano - 2000) * 100, 1000 + j,
       make_date(a.ano, m, 5) - 7, make_date(a.ano, m, 5), make_date(a.ano, m, 5),
       1000.00 + j * 37.00 + m * 10.00
  FROM generate_series(1, 10 * :scale) AS j
  CROSS JOIN (VALUES (2024), (2025)) AS a(ano)
  CROSS JOIN generate_series(1, 12) AS m;
INSERT INTO talvo_mat.tributacao_entrada (sequencial_nota_entrada, codigo_tipo_imposto, id_tipo_retencao_irrf,
                                          base_calculo, imposto_creditado)
SELECT n.sequencial_nota_entrada,
       CASE WHEN n.sequencial_nota_entrada % 5 = 0 THEN 9 ELSE 5 END,
       CASE WHEN n.sequencial_nota_entrada % 5 = 0 THEN 4
            WHEN e.tipo_entidade = 'F' THEN 2
            ELSE 1 END,
       n.valor_total, round(n.valor_total * 0.015, 2)
  FROM talvo_mat.nota_entrada n
  JOIN talvo_mat.fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor
  JOIN talvo_ven.entidade e ON e.id_entidade = f.id_entidade;
INSERT INTO talvo_mat.tributacao_entrada (sequencial_nota_entrada, codigo_tipo_imposto, id_tipo_retencao_irrf,
                                          base_calculo, imposto_creditado)
SELECT n.sequencial_nota_entrada, 6, 3, n.valor_total, round(n.valor_total * 0.0465, 2)
  FROM talvo_mat.nota_entrada n
  JOIN talvo_mat.fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor
  JOIN talvo_ven.entidade e ON e.id_entidade = f.id_entidade
 WHERE e.tipo_entidade = 'J';
-- One IRRF line of 2025 still waits for its retention code.
UPDATE talvo_mat.tributacao_entrada SET id_tipo_retencao_irrf = NULL
 WHERE sequencial_nota_entrada = 25000000 + 1 * 100 + 3 AND codigo_tipo_imposto = 5;

-- Titles of the invoices whose tax is paid through titles: due on the 20th,
-- settled on the 25th (December's settle in January).
INSERT INTO talvo_fin.titulo_pagar (id_titulo_pagar, codigo_empresa, codigo_fornecedor, data_vencimento, data_baixa, valor)
SELECT n.sequencial_nota_entrada, n.codigo_empresa, n.codigo_fornecedor, n.data_livro + 15,
       CASE WHEN extract(month FROM n.data_livro) = 12 THEN n.data_livro + 36 ELSE n.data_livro + 20 END,
       t.imposto_creditado
  FROM talvo_mat.nota_entrada n
  JOIN talvo_mat.tributacao_entrada t ON t.sequencial_nota_entrada = n.sequencial_nota_entrada AND t.codigo_tipo_imposto = 9;
INSERT INTO talvo_fin.custo_titulo_pagar (id_titulo_pagar, codigo_empenho, valor)
SELECT id_titulo_pagar, 900, valor FROM talvo_fin.titulo_pagar;
INSERT INTO talvo_mat.vencimentos_nota (sequencial_nota_entrada, parcela, data_vencimento, valor, id_titulo_pagar)
SELECT id_titulo_pagar, 1, data_vencimento, valor, id_titulo_pagar FROM talvo_fin.titulo_pagar;
